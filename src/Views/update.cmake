# The update dialog's screen, over the update model (src/App/UpdateModel).
set(TERAVO_VIEWS_UPDATE_QML
  Update/UpdateView.qml
)
set(TERAVO_VIEWS_UPDATE_SOURCES)
