# Fuzz targets. Each target is one source file that defines LLVMFuzzerTestOneInput; it is built in
# two ways:
# - with the tests (any compiler): linked with fuzzreplay.cpp into <name>_replay, which ctest runs
#   over the target's seed corpus and its saved cases, so an input that once crashed stays handled;
# - with BRAMOLI_FUZZ (clang): linked with libFuzzer against instrumented copies of its libraries,
#   with a script <build>/fuzz-run/<name>.sh that fuzzes it for a given number of seconds with its
#   dictionary, its corpus and its maximum input length (`make fuzz-run`).
#
#   bramoli_fuzz_target(<name> SOURCE <file> LIBS <library targets>...
#                       [SEEDS <directories>...] [SEED_FILES <files> [DEPENDS <targets>...]]
#                       [CASES <directories>...] [DICT <file>] [MAX_LEN <bytes>])
#
# SEEDS are directories of inputs kept in the source tree; SEED_FILES are single files (the build's
# own output, for example), copied into <build>/fuzz-seeds/<name> once DEPENDS are built. CASES are
# the saved inputs that once failed. MAX_LEN must exceed the largest seed, or libFuzzer cuts the
# seeds short and the fuzzer never reaches the reader behind a length check.
#
# Each fuzz folder includes this file: the variables below are per folder, so it has no include guard.

set(BRAMOLI_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
set(BRAMOLI_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/fuzzreplay.cpp)
set(BRAMOLI_FUZZ_BUILD OFF)
if(BRAMOLI_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(BRAMOLI_FUZZ_BUILD ON)
    if(NOT TARGET bramoli_fuzz)
      # Everything `make fuzz` needs, and nothing else of the program.
      add_custom_target(bramoli_fuzz)
    endif()
  else()
    get_property(warned GLOBAL PROPERTY BRAMOLI_FUZZ_WARNED)
    if(NOT warned)
      message(WARNING "The fuzz targets need clang; only their replays are built.")
      set_property(GLOBAL PROPERTY BRAMOLI_FUZZ_WARNED ON)
    endif()
  endif()
endif()

# An instrumented copy of a plain C++ library (and of the libraries it links), for the fuzzer's
# coverage; the library itself stays as the program uses it.
function(bramoli_fuzz_instrumented lib out)
  set(copy ${lib}_fuzzcov)
  if(NOT TARGET ${copy})
    get_target_property(sources ${lib} SOURCES)
    get_target_property(dir ${lib} SOURCE_DIR)
    set(cpp "")
    foreach(s IN LISTS sources)
      if(s MATCHES "\\.cpp$")
        cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir})
        list(APPEND cpp ${s})
      endif()
    endforeach()
    add_library(${copy} STATIC EXCLUDE_FROM_ALL ${cpp})
    target_include_directories(${copy}
      PUBLIC $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>
      PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${copy}
      PUBLIC $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>
      PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
    target_compile_options(${copy} PRIVATE ${BRAMOLI_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
    set_target_properties(${copy} PROPERTIES AUTOMOC OFF)
    bramoli_warnings(${copy})
    get_target_property(deps ${lib} LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(NOT TARGET ${dep})
        continue()
      endif()
      # Outside libraries (Threads::Threads and the like) are linked as they are.
      get_target_property(imported ${dep} IMPORTED)
      if(imported)
        target_link_libraries(${copy} PUBLIC ${dep})
      else()
        bramoli_fuzz_instrumented(${dep} dep_copy)
        target_link_libraries(${copy} PUBLIC ${dep_copy})
      endif()
    endforeach()
  endif()
  set(${out} ${copy} PARENT_SCOPE)
endfunction()

function(bramoli_fuzz_target name)
  cmake_parse_arguments(F "" "SOURCE;DICT;MAX_LEN" "LIBS;SEEDS;SEED_FILES;DEPENDS;CASES" ${ARGN})
  if(NOT F_SOURCE OR NOT F_LIBS)
    message(FATAL_ERROR "bramoli_fuzz_target(${name}): SOURCE and LIBS are required")
  endif()
  cmake_path(ABSOLUTE_PATH F_SOURCE BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  # Every directory named is read by the replay test, so a missing one is a configuration error.
  set(inputs "")
  foreach(d IN LISTS F_SEEDS F_CASES)
    cmake_path(ABSOLUTE_PATH d BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT IS_DIRECTORY ${d})
      message(FATAL_ERROR "bramoli_fuzz_target(${name}): ${d} is not a directory")
    endif()
    list(APPEND inputs ${d})
  endforeach()
  foreach(d IN LISTS F_SEEDS)
    cmake_path(ABSOLUTE_PATH d BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB_RECURSE seeds ${d}/*)
    foreach(seed IN LISTS seeds)
      file(SIZE ${seed} bytes)
      if(bytes GREATER F_MAX_LEN)
        message(FATAL_ERROR "bramoli_fuzz_target(${name}): ${seed} (${bytes} bytes) exceeds MAX_LEN ${F_MAX_LEN}")
      endif()
    endforeach()
  endforeach()
  set(dict "")
  if(F_DICT)
    cmake_path(ABSOLUTE_PATH F_DICT BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE dict)
  endif()

  # Files made by the build go into a seed directory of their own.
  if(F_SEED_FILES)
    set(seed_dir ${CMAKE_BINARY_DIR}/fuzz-seeds/${name})
    set(copies "")
    foreach(f IN LISTS F_SEED_FILES)
      cmake_path(GET f FILENAME base)
      list(APPEND copies ${seed_dir}/${base})
      add_custom_command(OUTPUT ${seed_dir}/${base}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${seed_dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${f} ${seed_dir}/${base}
        DEPENDS ${f} ${F_DEPENDS}
        VERBATIM)
    endforeach()
    add_custom_target(${name}_seeds DEPENDS ${copies})
    list(APPEND inputs ${seed_dir})
  endif()

  if(BRAMOLI_TESTS)
    add_executable(${name}_replay ${F_SOURCE} ${BRAMOLI_FUZZ_REPLAY_MAIN})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    set_target_properties(${name}_replay PROPERTIES AUTOMOC OFF)
    bramoli_warnings(${name}_replay)
    if(F_SEED_FILES)
      add_dependencies(${name}_replay ${name}_seeds)
    endif()
    # Relative paths from the source tree, as a person runs a target by hand.
    set(relative "")
    foreach(d IN LISTS inputs)
      cmake_path(RELATIVE_PATH d BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
      list(APPEND relative ${d})
    endforeach()
    add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${relative}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  endif()

  if(BRAMOLI_FUZZ_BUILD)
    set(instrumented "")
    foreach(lib IN LISTS F_LIBS)
      # Outside libraries (Qt) are linked as they are.
      get_target_property(imported ${lib} IMPORTED)
      if(imported)
        list(APPEND instrumented ${lib})
      else()
        bramoli_fuzz_instrumented(${lib} copy)
        list(APPEND instrumented ${copy})
      endif()
    endforeach()
    add_executable(${name} EXCLUDE_FROM_ALL ${F_SOURCE})
    target_link_libraries(${name} PRIVATE ${instrumented})
    target_compile_options(${name} PRIVATE ${BRAMOLI_FUZZ_SANITIZERS} -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE ${BRAMOLI_FUZZ_SANITIZERS} -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    bramoli_warnings(${name})
    add_dependencies(bramoli_fuzz ${name})
    if(F_SEED_FILES)
      add_dependencies(bramoli_fuzz ${name}_seeds)
    endif()

    # The run script: new inputs go to a corpus in the build tree, the seeds are read only, and
    # crashes are written beside the corpus.
    set(work ${CMAKE_BINARY_DIR}/fuzz-work/${name})
    set(options -max_len=${F_MAX_LEN} -artifact_prefix=${work}/artifacts/ -print_final_stats=1)
    if(dict)
      list(APPEND options -dict=${dict})
    endif()
    list(JOIN options " " options)
    list(JOIN inputs " " seeds)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-run/${name}.sh CONTENT
"#!/bin/sh
# Fuzzes ${name} for the given number of seconds (default 60); further arguments go to libFuzzer.
set -e
seconds=\${1:-60}
[ $# -gt 0 ] && shift
mkdir -p '${work}/corpus' '${work}/artifacts'
# Unless the caller sets them: a small quarantine of freed memory (the default 256 MB makes every input
# fault in fresh pages) and short allocation stacks (recording them was a fifth of the time); a found
# input replays with full stacks in the test build. Together about 1.7 times the inputs per second.
: \"\${ASAN_OPTIONS:=quarantine_size_mb=16:malloc_context_size=5}\"
export ASAN_OPTIONS
exec '$<TARGET_FILE:${name}>' ${options} -max_total_time=\$seconds \"\$@\" '${work}/corpus' ${seeds}
")
  endif()
endfunction()
