# The modify plot dialog
list(APPEND BRAMOLI_PLOT_GUI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/modplot.cpp ${CMAKE_CURRENT_LIST_DIR}/modplot.h)
