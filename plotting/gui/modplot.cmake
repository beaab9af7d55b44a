# The modify plot dialog: list(APPEND BRAMOLI_PLOT_GUI_SOURCES ...)
