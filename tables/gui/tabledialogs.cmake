# The table definition dialogs: the new-table dialog (also for inserting and deleting variables), the
# alter dialog and the insert or delete runs dialog. They build into the table window's library.
list(APPEND BRAMOLI_TABLE_GUI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/newtabledlg.cpp ${CMAKE_CURRENT_LIST_DIR}/newtabledlg.h
  ${CMAKE_CURRENT_LIST_DIR}/altervaluesdlg.cpp ${CMAKE_CURRENT_LIST_DIR}/altervaluesdlg.h
  ${CMAKE_CURRENT_LIST_DIR}/insertrunsdlg.cpp ${CMAKE_CURRENT_LIST_DIR}/insertrunsdlg.h
  ${CMAKE_CURRENT_LIST_DIR}/designdlg.cpp ${CMAKE_CURRENT_LIST_DIR}/designdlg.h)
