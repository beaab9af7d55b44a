# Tests of the table definition dialogs
bramoli_test(tabledialogs_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/newtabledlg_test.cpp ${CMAKE_CURRENT_LIST_DIR}/altervaluesdlg_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/insertrunsdlg_test.cpp ${CMAKE_CURRENT_LIST_DIR}/designdlg_test.cpp
  LIBS bramoli_tablegui)
