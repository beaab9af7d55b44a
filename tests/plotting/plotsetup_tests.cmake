# Tests of the plot setup dialog
bramoli_test(plotsetup_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotsetup_test.cpp LIBS bramoli_plotgui)
