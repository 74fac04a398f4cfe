# The customer list and the customer file, offscreen in the shell against the sample server.
teravo_add_views_test(tst_customersview SOURCES tst_customersview.cpp ShellScene.h)
