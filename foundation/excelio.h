#pragma once

#include "sqlstatement.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QSqlQueryModel;
class QTreeWidget;

// The database kind the exporter was set up with; the export itself does not depend on it.
enum TExcelDBObject { pExcelAccess, pExcelMSSQL };

// Spreadsheet export of any list: writes an .xlsx (title line, bold headings, thin dark-red
// borders, columns fitted to their contents, texts kept as texts) and opens it with the
// desktop's spreadsheet program. Caption and DonotShowFields hold for one export: both are
// emptied whenever an export ends.
class TExcelIo
{
public:
    TExcelIo();

    // The one exporter of the run (ExcelIo1), on the shared connection.
    static TExcelIo &shared();

    QSqlDatabase ExcelConection() const;
    void setExcelConection(const QSqlDatabase &db);
    bool Save() const { return m_save; }
    void setSave(bool save) { m_save = save; }
    bool Visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    QStringList DonotShowFields() const { return m_hidden; }
    void setDonotShowFields(const QStringList &fields) { m_hidden = fields; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    TExcelDBObject DBOjbect() const { return m_kind; }
    void setDBOjbect(TExcelDBObject kind) { m_kind = kind; }

    // Reruns the statement on ExcelConection and exports its rows, except the columns of
    // DonotShowFields (letter case ignored). A title that is not empty becomes the Caption.
    // Column kinds come from the schema where it describes the column, so both engines write
    // the same cells. Afterwards the operator is told where the file is, also when no program
    // opens it. False (after the message) when no file was written.
    bool exporttospreadsheet(const QString &title, const SqlStatement &statement);
    // The same for the statement (and bound values) a list's model last ran.
    bool exporttospreadsheet(const QString &title, QSqlQueryModel *model);
    // Captions in row 1, then one row per list row; no title, no borders.
    bool exportlistview(QTreeWidget *list, const QString &fileTitle = {});
    bool exportlistview(QAbstractItemModel *model, const QString &fileTitle = {});

    // The file the last export wrote (empty when none).
    QString lastFile() const { return m_lastFile; }

    // How a written file is shown (the desktop's default program); tests record instead.
    using Opener = std::function<bool(const QString &file)>;
    static void setOpener(Opener opener);
    // Asks where to save when Save is on (a file dialog filtered "EXCEL文件(*.xlsx)"); an
    // empty answer means not saved.
    using SaveNameAsker = std::function<QString(const QString &suggested)>;
    static void setSaveNameAsker(SaveNameAsker asker);
    // Where exported files go: the user's Documents folder unless set.
    static QString exportFolder();
    static void setExportFolder(const QString &folder);

private:
    void endExport();
    QString newFilePath(const QString &title) const;
    // Moves the file where the operator chooses (when asked), opens it when Visible and says
    // where it is; `failure` is shown only for a file that could not be written.
    bool finish(const QString &written, bool ask, const QString &failure, const QString &caption);

    // Kept by name, so that closing the connection is not held up by the exporter.
    QString m_connection;
    bool m_hasConnection = false;
    bool m_save = false;
    bool m_visible = true;
    QStringList m_hidden;
    QString m_caption;
    TExcelDBObject m_kind = pExcelAccess;
    QString m_lastFile;
};
