# Tests of the plot window
