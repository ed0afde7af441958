#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class THelpViewerForm;

// The help router: every help request of the program (F1, the dialogs' Help
// buttons, "Help Topics") ends here and opens the topic of the active window, or
// the contents when the window has no topic. The help is a folder of HTML pages
// beside the program, one page per topic keyword plus index.html.
class THelpFile : public QObject {
    Q_OBJECT
public:
    // The window property that names a window's help topic ("Tags", "Options", …).
    static constexpr const char* KeywordProperty = "HelpKeyword";

    explicit THelpFile(const QString& helpFolder = DefaultHelpFolder(), QObject* parent = nullptr);
    ~THelpFile() override;

    // The running program's help router, while one exists.
    static THelpFile* Instance();
    static QString DefaultHelpFolder();
    // The help folder of a program at programPath: beside it, or installed under share/.
    static QString HelpFolderFor(const QString& programPath);
    static void SetHelpKeyword(QWidget* window, const QString& keyword);
    // Serves a dialog's Help button: the window's topic through the running router.
    static void ShowHelpOf(QWidget* window);

    // Serves a help request for the active window. CallHelp is cleared: the
    // request is always handled here.
    bool ApplicationHelp(int Command, qintptr Data, bool& CallHelp);
    // Shows the topic of window (or of the window it lies in).
    void ShowHelpFor(QWidget* window);
    void ShowTopic(const QString& keyword);

    THelpViewerForm* Viewer() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HelpFileExists() const;

    QString FHelpFolder;
    QPointer<THelpViewerForm> FViewer;
};
