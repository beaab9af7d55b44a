# The plot window and following the files of its lines.
list(APPEND BRAMOLI_PLOT_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plotform.cpp ${CMAKE_CURRENT_LIST_DIR}/plotform_explore.cpp ${CMAKE_CURRENT_LIST_DIR}/plotform.h
  ${CMAKE_CURRENT_LIST_DIR}/plotfollow.cpp ${CMAKE_CURRENT_LIST_DIR}/plotfollow.h)
