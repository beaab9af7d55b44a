set(BRAMOLI_PLOT_OUTPUT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/outputfile.cpp ${CMAKE_CURRENT_LIST_DIR}/outputfile.h
  ${CMAKE_CURRENT_LIST_DIR}/outputparse.cpp ${CMAKE_CURRENT_LIST_DIR}/outputparse.h
  ${CMAKE_CURRENT_LIST_DIR}/outputfollower.cpp ${CMAKE_CURRENT_LIST_DIR}/outputfollower.h
  ${CMAKE_CURRENT_LIST_DIR}/scale.cpp ${CMAKE_CURRENT_LIST_DIR}/scale.h)
