bramoli_test(plotpainter_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotpainter_test.cpp LIBS bramoli_plotgui)
# Redrawing a million-point line, side by side with a plain reduced polyline; run by hand.
add_executable(plotpainter_bench ${CMAKE_CURRENT_LIST_DIR}/plotpainter_bench.cpp)
target_link_libraries(plotpainter_bench PRIVATE bramoli_plotgui)
bramoli_warnings(plotpainter_bench)
