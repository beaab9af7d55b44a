# The drawing of plots on any paint device and the pictures exported from it (Qt Gui and Qt Svg, no
# widgets): the plot window draws with it, bramoli-batch exports with it.
set(BRAMOLI_PLOT_DRAW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plotpainter.cpp ${CMAKE_CURRENT_LIST_DIR}/plotpainter.h
  ${CMAKE_CURRENT_LIST_DIR}/plotpicture.cpp ${CMAKE_CURRENT_LIST_DIR}/plotpicture.h)
