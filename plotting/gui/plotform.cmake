# The plot window: list(APPEND BRAMOLI_PLOT_GUI_SOURCES ...)
