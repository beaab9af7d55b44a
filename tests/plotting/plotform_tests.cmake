# Tests of the plot window, its printing and its exports.
bramoli_test(plotform_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotform_test.cpp LIBS bramoli_plotgui Qt6::Svg Qt6::Test)
# Zooming and panning a plot of 10,000,000 points, side by side with a plain reduced polyline; run by hand.
add_executable(plotform_zoom_bench ${CMAKE_CURRENT_LIST_DIR}/plotform_zoom_bench.cpp)
target_link_libraries(plotform_zoom_bench PRIVATE bramoli_plotgui Qt6::Test)
bramoli_warnings(plotform_zoom_bench)
