bramoli_test(plotfile_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotfile_test.cpp LIBS bramoli_plotcore)
