# Tests of the plot window, its printing and its exports.
bramoli_test(plotform_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotform_test.cpp LIBS bramoli_plotgui Qt6::Svg Qt6::Test)
