# The plot setup dialog: list(APPEND BRAMOLI_PLOT_GUI_SOURCES ...)
