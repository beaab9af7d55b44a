bramoli_test(outputfile_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/outputfile_test.cpp ${CMAKE_CURRENT_LIST_DIR}/outputfollower_test.cpp ${CMAKE_CURRENT_LIST_DIR}/scale_test.cpp
  LIBS bramoli_plotcore)

# Speed and memory of the reader on a generated 430 MB file; run by hand, not a test.
# The plain loop it is measured against reads a memory-mapped copy of the file.
add_executable(outputfile_bench ${CMAKE_CURRENT_LIST_DIR}/outputfile_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mappedfile.cpp ${CMAKE_CURRENT_LIST_DIR}/mappedfile.h)
target_link_libraries(outputfile_bench PRIVATE bramoli_plotcore)
bramoli_warnings(outputfile_bench)
