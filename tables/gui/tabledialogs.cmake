# The table definition dialogs: the new-table dialog (also for inserting and deleting variables), the
# alter dialog and the insert or delete runs dialog. They build into the table window's library.
set(BRAMOLI_TABLE_DIALOG_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/newtabledlg.cpp ${CMAKE_CURRENT_LIST_DIR}/newtabledlg.h
  ${CMAKE_CURRENT_LIST_DIR}/altervaluesdlg.cpp ${CMAKE_CURRENT_LIST_DIR}/altervaluesdlg.h
  ${CMAKE_CURRENT_LIST_DIR}/insertrunsdlg.cpp ${CMAKE_CURRENT_LIST_DIR}/insertrunsdlg.h)
if(TARGET bramoli_tablegui)
  target_sources(bramoli_tablegui PRIVATE ${BRAMOLI_TABLE_DIALOG_SOURCES})
else()
  list(APPEND BRAMOLI_TABLE_GUI_SOURCES ${BRAMOLI_TABLE_DIALOG_SOURCES})
  # When nothing else in this folder makes the library, the dialogs make it on their own.
  function(bramoli_table_dialogs_library)
    if(NOT TARGET bramoli_tablegui)
      add_library(bramoli_tablegui STATIC ${BRAMOLI_TABLE_GUI_SOURCES})
      target_include_directories(bramoli_tablegui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/gui)
      target_link_libraries(bramoli_tablegui PUBLIC bramoli_tablecore bramoli_shell)
      bramoli_warnings(bramoli_tablegui)
    endif()
  endfunction()
  cmake_language(DEFER CALL bramoli_table_dialogs_library)
endif()
