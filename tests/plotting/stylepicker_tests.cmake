bramoli_test(stylepicker_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/stylepicker_test.cpp LIBS bramoli_plotgui)
