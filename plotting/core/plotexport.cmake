# The CSV export of plotted data.
set(BRAMOLI_PLOT_EXPORT_SOURCES ${CMAKE_CURRENT_LIST_DIR}/plotexport.cpp ${CMAKE_CURRENT_LIST_DIR}/plotexport.h)
