# The late-instalments page's screen. Until it is drawn the page shows the shell's placeholder.
set(TERAVO_PAGES_LATE_QML)
set(TERAVO_PAGES_LATE_SOURCES)
