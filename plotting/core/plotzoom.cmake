# The zoomed view of a plot and its history.
set(BRAMOLI_PLOT_ZOOM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotzoom.cpp ${CMAKE_CURRENT_LIST_DIR}/plotzoom.h)
