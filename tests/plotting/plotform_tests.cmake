# Tests of the plot window, its printing and its exports, and of following the files of its lines.
bramoli_test(plotform_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotform_test.cpp ${CMAKE_CURRENT_LIST_DIR}/plotfollow_test.cpp LIBS bramoli_plotgui Qt6::Svg Qt6::Test)
# The following test runs the demo engine.
add_dependencies(plotform_test zephor)
target_compile_definitions(plotform_test PRIVATE ZEPHOR_EXE="$<TARGET_FILE:zephor>")
# Zooming and panning a plot of 10,000,000 points, side by side with a plain reduced polyline; run by hand.
add_executable(plotform_zoom_bench ${CMAKE_CURRENT_LIST_DIR}/plotform_zoom_bench.cpp)
target_link_libraries(plotform_zoom_bench PRIVATE bramoli_plotgui Qt6::Test)
bramoli_warnings(plotform_zoom_bench)
# Following a file that grows by 20 MB/s in a view and a plot window; run by hand, not a test.
add_executable(follow_bench ${CMAKE_CURRENT_LIST_DIR}/follow_bench.cpp)
target_link_libraries(follow_bench PRIVATE bramoli_plotgui Qt6::Test)
bramoli_warnings(follow_bench)
