# The customer list and the customer file, in the shell against the sample server.
teravo_add_views_test(tst_customersview SOURCES tst_customersview.cpp ShellScene.h
  LIBS TeravoPages TeravoPagesplugin)

# Every page of the menu and every sample customer's file on each tab, on a real display.
# In parts that run side by side: walked whole, it nears its time limit on a loaded machine.
teravo_add_views_test(tst_pagewalk SOURCES tst_pagewalk.cpp ShellScene.h
  LIBS TeravoPages TeravoPagesplugin
  PARTS everyMenuPageDraws,everyListKnowsItsRowsAtOnce everyFileOnEveryTabTwice
        everyRowLinkLeadsSomewhere,everyClickableTakesTab
        theFocusShowsAfterEveryTab,sheetsAndPopupsByKeyboard,fileListAndSaleBackAndForth)

# The pages at the window's smallest size and at a large one: figures whole, texts inside their cards.
teravo_add_views_test(tst_fit SOURCES tst_fit.cpp ShellScene.h
  LIBS TeravoPages TeravoPagesplugin)

# The documents tab, the new-customer form and the review queue, on a real display.
teravo_add_views_test(tst_docsview SOURCES tst_docsview.cpp ShellScene.h
  LIBS TeravoPages TeravoPagesplugin)

# What a user meets on every page at the smallest window: page changes and the quick search, the
# sidebar by Tab, Escape in the forms, Tab in sheets, line direction, totals and chips whole.
teravo_add_views_test(tst_everypage SOURCES tst_everypage.cpp ShellScene.h
  LIBS TeravoPages TeravoPagesplugin)

# Pages against a hostile server (every text 100,000 letters longer, every number 1e308).
# In parts that run side by side: walked whole, it nears its time limit. The menu pages run five
# to a part and the customer file's tabs a part each, each row with the five lengths of its texts;
# the file's clips, the slowest, a part for each length.
set(lengths "sample data" 300 2500 20000 "one long name")
# The part of `function` that runs each of `names` with each length, in `out`.
function(teravo_rows out function)
  set(rows)
  foreach(name IN LISTS ARGN)
    foreach(length IN LISTS lengths)
      list(APPEND rows "${function}:${name} ${length}")
    endforeach()
  endforeach()
  list(JOIN rows "," part)
  set(${out} "${part}" PARENT_SCOPE)
endfunction()
set(longtexts_parts)
foreach(keys "dash;cust;review;sale;aftersale" "price;rec;vch;late;agr" "items;trf;inv;cash;jrnl"
             "att;leave;req;advances;perf" "watch;shops;shopstmt;apps;late case")
  teravo_rows(part menuPagesKeepTextsInside ${keys})
  list(APPEND longtexts_parts "${part}")
endforeach()
foreach(tab schedule payments deductions history settle docs videos "docs opened on it" "docs read")
  teravo_rows(part fileTabsHold "${tab}")
  list(APPEND longtexts_parts "${part}")
endforeach()
foreach(length IN LISTS lengths)
  list(APPEND longtexts_parts "fileTabsHold:videos with clips ${length}")
endforeach()
teravo_add_views_test(tst_longtexts SOURCES tst_longtexts.cpp ShellScene.h
  LIBS TeravoPages TeravoPagesplugin
  PARTS ${longtexts_parts} openedPagesHold
        pagesHold,lateTableKeepsItsWidth,aHugeNameDrawsAtOnce,purchasesAndOrdersHold)

# A reply holding a text of 10 MB on every menu page and a customer's file, and in the searches
# and the older months' menu: each draws or answers at once.
# Every menu page once for each member made huge, some 35 pages nine times over: a part for
# each member, side by side.
teravo_add_views_test(tst_hugetexts SOURCES tst_hugetexts.cpp ShellScene.h
  LIBS TeravoPages TeravoPagesplugin
  PARTS "everyPageDrawsAtOnce:names" "everyPageDrawsAtOnce:notes" "everyPageDrawsAtOnce:phones"
        "everyPageDrawsAtOnce:months" "everyPageDrawsAtOnce:status labels" "everyPageDrawsAtOnce:warehouse names"
        "everyPageDrawsAtOnce:shop names" "everyPageDrawsAtOnce:box names" "everyPageDrawsAtOnce:figures"
        searchesAndMenusAnswerAtOnce,afterSaleRowHoldsItsTexts)

# The keyboard at the smallest window: modals hold it, forms open at their first field, clicks
# take it off the sidebar, picks keep it in their form, sideways tables show the focus.
teravo_add_views_test(tst_keyboard SOURCES tst_keyboard.cpp ShellScene.h DropDowns.h
  LIBS TeravoPages TeravoPagesplugin)

# What appears or comes again while the user works, on every page: rows rebuilt keep the
# keyboard on their record, error and success strips come into view.
teravo_add_views_test(tst_inview SOURCES tst_inview.cpp ShellScene.h InSight.h DropDowns.h
  LIBS TeravoPages TeravoPagesplugin)
