# Run by cmake --install: writes the desktop entry, whose Exec line names the installed program by its
# absolute path under the prefix, since a desktop starts it without PREFIX/bin on its PATH (often until
# the next login). DESTDIR only stages the files: the path written is the one the program will have.
# Set by the caller: BRAMOLI_DESKTOP_IN (the entry's template), BRAMOLI_BINDIR and BRAMOLI_DATADIR
# (relative to the prefix).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/${BRAMOLI_BINDIR}/bramoli")
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "A desktop entry cannot name a program whose path holds a line break: ${program}")
endif()
# The Exec key's quoting: "%" is written "%%"; an argument holding a reserved character goes in double
# quotes, within which \, ", ` and $ take a backslash; then, as in every string value, each backslash
# is doubled.
set(BRAMOLI_DESKTOP_EXEC "${program}")
string(REPLACE "%" "%%" BRAMOLI_DESKTOP_EXEC "${BRAMOLI_DESKTOP_EXEC}")
if(BRAMOLI_DESKTOP_EXEC MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" BRAMOLI_DESKTOP_EXEC "${BRAMOLI_DESKTOP_EXEC}")
  string(REPLACE "\"" "\\\"" BRAMOLI_DESKTOP_EXEC "${BRAMOLI_DESKTOP_EXEC}")
  string(REPLACE "`" "\\`" BRAMOLI_DESKTOP_EXEC "${BRAMOLI_DESKTOP_EXEC}")
  string(REPLACE "$" "\\$" BRAMOLI_DESKTOP_EXEC "${BRAMOLI_DESKTOP_EXEC}")
  string(REPLACE "\\" "\\\\" BRAMOLI_DESKTOP_EXEC "\"${BRAMOLI_DESKTOP_EXEC}\"")
endif()
set(entry "$ENV{DESTDIR}${prefix}/${BRAMOLI_DATADIR}/applications/bramoli.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${BRAMOLI_DESKTOP_IN}" "${entry}" @ONLY)
