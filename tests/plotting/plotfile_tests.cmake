bramoli_test(plotfile_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_plotfile.cpp LIBS bramoli_plotcore)
