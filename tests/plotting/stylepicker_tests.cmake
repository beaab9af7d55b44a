bramoli_test(stylepicker_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_stylepicker.cpp LIBS bramoli_plotgui)
