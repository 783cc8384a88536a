// The drive list of the browser: a drop-down of the volumes a person browses,
// by their root paths.
#pragma once

#include <QComboBox>
#include <QString>

class DriveListBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The root path of the chosen volume.
    QString drive() const;
    // Shows the volume that holds path, without raising changed.
    void setDrive(const QString& path);

  signals:
    // The user chose another volume.
    void changed();
};
