# Tests of the table definition dialogs
bramoli_test(tabledialogs_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_newtabledlg.cpp ${CMAKE_CURRENT_LIST_DIR}/test_altervaluesdlg.cpp
          ${CMAKE_CURRENT_LIST_DIR}/test_insertrunsdlg.cpp
  LIBS bramoli_tablegui)
