# The agreements page (agreements, sale settings) and the cheque page it opens. Their models join
# TeravoApp (see CMakeLists.txt); their screens come here as they are built.
set(TERAVO_PAGES_AGREEMENTS_QML
)
set(TERAVO_PAGES_AGREEMENTS_SOURCES
)
