bramoli_test(plotpainter_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_plotpainter.cpp LIBS bramoli_plotgui)
