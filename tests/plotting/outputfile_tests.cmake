bramoli_test(outputfile_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_outputfile.cpp LIBS bramoli_plotcore)
