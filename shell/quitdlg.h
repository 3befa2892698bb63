#pragma once

#include <QDialog>

// The exit dialog: leave with a backup of the day, leave at once, restart for another
// operator, or go back.
class Tfrmquit : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmquit(QWidget *parent = nullptr);

private:
    void backupandexit();
};

// The maintenance commands of the main window: 数据备份, 数据还原, 系统初始化.
namespace MaintenanceCommands {

void backupdata(QWidget *parent);
void restoredata(QWidget *parent);
void initialisesystem(QWidget *parent);

// How the commands ask for a file (file dialogs unless replaced, for tests): save is true
// for the backup's target; proposed is the name offered. An empty answer cancels.
using FileChooser = std::function<QString(QWidget *parent, bool save, const QString &proposed)>;
void setFileChooser(FileChooser chooser);

} // namespace MaintenanceCommands
