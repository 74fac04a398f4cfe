# The vouchers page: its model, the new-voucher form and the row texts join TeravoApp (see
# CMakeLists.txt); its screen files come here as they are built.
set(TERAVO_PAGES_VOUCHERS_QML
)
