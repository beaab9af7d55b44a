# Tests of the modify plot dialog
