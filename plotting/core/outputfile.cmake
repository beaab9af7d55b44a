set(BRAMOLI_PLOT_OUTPUT_SOURCES ${CMAKE_CURRENT_LIST_DIR} / outputfile.cpp ${CMAKE_CURRENT_LIST_DIR} /
    outputfile.h ${CMAKE_CURRENT_LIST_DIR} / mappedfile.cpp ${CMAKE_CURRENT_LIST_DIR} /
    mappedfile.h ${CMAKE_CURRENT_LIST_DIR} / scale.cpp ${CMAKE_CURRENT_LIST_DIR} / scale.h)
