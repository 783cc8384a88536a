// The Help window: shows readme.txt from the program's folder.
#pragma once

#include <QString>
#include <QWidget>

class RichTextBox;

// The user guide, readme.txt in the program's folder.
QString GuidePath(const QString& programFolder);

class frmHelp : public QWidget {
    Q_OBJECT
  public:
    explicit frmHelp(QString programFolder, QWidget* parent = nullptr);

  public slots:
    void Form_Load();

  private:
    QString programFolder_;
    RichTextBox* rtbHelpText;
};
