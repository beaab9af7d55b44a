# The zoomed view of a plot, its history and the nearest-point search.
bramoli_test(plotzoom_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotzoom_test.cpp LIBS bramoli_plotcore)
