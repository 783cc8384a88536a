// The selection list: the files to combine, one row each, with the whole name,
// its folder and the name it will be stored under as the row's tooltip and,
// for those who cannot hover, its accessible description. Delete
// asks to take the selected row off; files dropped on it ask to be added.
#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QUrl>

#include "ListFocus.h"
#include "SpokenNotice.h"
#include "TrueFocusView.h"

class SelectionListBox : public TrueFocusView<QListWidget> {
    Q_OBJECT
  public:
    explicit SelectionListBox(QWidget* parent = nullptr);

    // A row for the file name in folder, both as the file system's bytes,
    // scrolled into sight and told to a screen reader, wherever the focus is.
    void AddFile(const QByteArray& folder, const QByteArray& name);

  signals:
    void deletePressed();
    void filesDropped(const QList<QUrl>& urls);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    ListFocus focus_{*this};
    SpokenNotice added_{*this};
};

// What a row's tooltip says about the file.
QString SelectionToolTip(const QByteArray& folder, const QByteArray& name);
// The same without the name, for a screen reader, which says the name already.
QString SelectionDescription(const QByteArray& folder, const QByteArray& name);
