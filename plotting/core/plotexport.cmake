# The CSV export of plotted data: list(APPEND BRAMOLI_PLOT_EXPORT_SOURCES ...)
