#pragma once

#include "datagrid.h"
#include "recordstore.h"
#include "report/reportbuilder.h"

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QToolBar;

// The shape shared by the list forms: a maximised dialog with the tool bar 添加 修改 删除 查找
// 刷新 EXCEL 打印 退出, a grid with footers, modify/delete gated by the operator's right, and a
// double click meaning 修改. A form describes its list; it overrides only what differs.
class ListForm : public QDialog
{
    Q_OBJECT
public:
    enum Command { Add, Edit, Delete, Find, Refresh, Excel, Print, Exit };

    struct Description
    {
        QString caption;          // window caption
        QString bandCaption;      // heading above the grid
        QString table;            // the listed table (deletes, search)
        QString keyColumn = QStringLiteral("ID");
        QString statement;        // the full list, e.g. "select * from 司机档案 order by ID"
        QStringList hiddenColumns;
        QList<GridFooter> footers;
        QHash<QString, int> decimals;  // money/number columns and their display decimals
        QStringList listColumns;  // plate lists, shown and printed without their trailing "/"
        QString excelTitle;       // EXCEL title, e.g. "司机档案一览表"
        QStringList excelHidden;  // columns left out of the spreadsheet
        QString printTitle;       // title of the printed list
        // 查找: tables, fields and mode of the query dialog (mode 0 leaves `searchFields` out).
        QString searchTables;
        QString searchFields = QStringLiteral("ID");
        int searchFieldMode = 0;
        QString searchJoin;
        QString searchOrder;      // order of the found rows; the key column when empty in mode 0
        bool startEmpty = false;  // detail queries open with no rows until 查找 or 显示全部
        QString emptyEditText = QStringLiteral("数据为空，没有可以修改的对象！");
        QString emptyDeleteText = QStringLiteral("数据为空，没有可以删除的对象！");
        QString emptyExportText;  // when set, EXCEL on an empty list warns with this text
        QString deleteQuestion = QStringLiteral("您确信要删除此条记录吗？");
        // The list shown after an entry form stores, when it differs from `statement`.
        QString storedStatement;
    };

    explicit ListForm(QWidget *parent = nullptr);

    void setDescription(const Description &description);
    const Description &description() const { return m_description; }

    DataGrid *grid() const { return m_grid; }
    QAction *action(Command command) const { return m_actions.value(command); }
    QToolBar *toolBar() const { return m_toolBar; }
    void setCommandVisible(Command command, bool visible);
    void setCommandCaption(Command command, const QString &caption);
    // Adds a form-specific command to the tool bar before 退出.
    QAction *addCommand(const QString &caption, const QString &objectName);

    // Reloads the whole list (刷新 / 显示全部).
    virtual void reload();

protected:
    // 添加: opens the entry form for a new row.
    virtual void addRecord();
    // 修改: opens the entry form on the current row.
    virtual void editRecord();
    // 删除: checks, asks, deletes the current row and reloads.
    virtual void deleteRecord();
    // Checks that must pass before 删除 asks (rows still referred to); shows its own message
    // and answers false to stop.
    virtual bool deletionAllowed(const QVariant &key) { Q_UNUSED(key); return true; }
    // Deletes one row through the list's register (recordStore()); answers the refusal. Forms
    // whose rows own other rows, or may be deleted only in some states, override this or the
    // register so that the check and the delete are one transaction.
    virtual Outcome deleteRow(const QVariant &key);
    virtual RecordStore recordStore() const;
    virtual void findRecords();
    virtual void exportRecords();
    virtual void printRecords();
    // The printed list's columns: those the grid shows, with its decimals and summed footers.
    QList<ReportColumn> printColumns() const;
    // The entry form for a key (invalid key: a new row); nullptr when the list has none.
    virtual QDialog *createEntryForm(const QVariant &key);
    // Opens an entry form modally; after every store it makes the list reloads and the stored
    // row becomes the current one (looked for near `row`, where an edited row stood). key is
    // the edited row's (invalid for a new row).
    void openEntryForm(QDialog *form, int row = -1, const QVariant &key = QVariant());
    // Before a store that touches the one row of the key (in column, the key column when
    // empty) in the list shown.
    void rememberRow(const QVariant &key, const QString &column = QString());
    // After it: the list shown follows with the figures moved by that row's change when the
    // list is the one reload() shows, else reload(). added: the row is new.
    void reloadAfterStore(const QVariant &key, bool added = false, const QString &column = QString());
    // The central area, for forms that put panels beside the grid.
    QWidget *body() const { return m_body; }
    void applyRights();

    Description m_description;

private:
    QToolBar *m_toolBar;
    QLabel *m_band;
    DataGrid *m_grid;
    QWidget *m_body;
    QHash<Command, QAction *> m_actions;
};
