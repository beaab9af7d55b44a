# Tests of the plot setup dialog
