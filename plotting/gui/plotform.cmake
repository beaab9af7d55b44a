# The plot window and the pictures it exports.
list(APPEND BRAMOLI_PLOT_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/plotform.cpp ${CMAKE_CURRENT_LIST_DIR}/plotform.h
  ${CMAKE_CURRENT_LIST_DIR}/plotpicture.cpp ${CMAKE_CURRENT_LIST_DIR}/plotpicture.h
  ${CMAKE_CURRENT_LIST_DIR}/plotfollow.cpp ${CMAKE_CURRENT_LIST_DIR}/plotfollow.h)
