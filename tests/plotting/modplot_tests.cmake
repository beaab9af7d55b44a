# Tests of the modify plot dialog
bramoli_test(modplot_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/modplot_test.cpp LIBS bramoli_plotgui)
