#pragma once
#include <QRect>
#include <QString>
#include <QWidget>

class QKeyEvent;

namespace toolkit {

// A classic form: a top-level window with a fixed client size and controls placed in
// twips. The form sees every key press before the control that has the focus, F1 opens
// the help at the form's context, Esc does nothing, and every way of closing (code,
// the close box, the system menu) asks queryUnload() first and then runs unload().
class Form : public QWidget {
    Q_OBJECT
public:
    enum class BorderStyle {
        FixedSingle, // title bar, system menu and close box; minimize box as asked
        FixedDialog, // dialog frame; with setControlBox(false) no system menu nor close box
    };
    // Why the form is closing, readable while queryUnload() and unload() run.
    enum class UnloadMode { ControlMenu = 0, Code = 1 };

    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // The client area, fixed, in twips.
    void setClientTwips(int width, int height);

    // Places a control relative to its parent (the form or a frame), in twips. The
    // control keeps the twips it was given: twipsOf() reads them back exactly.
    static void place(QWidget *control, int left, int top, int width, int height);
    // The twips a control was placed at; a control never placed gives its pixels * 15.
    static QRect twipsOf(const QWidget *control);
    // Gives a new control the name it has in the window's description, for tests and
    // pictures to find it by.
    template <typename Control>
    static Control *named(Control *control, const QString &name)
    {
        control->setObjectName(name);
        return control;
    }
    // A new control named as named() does, then placed as place() does.
    template <typename Control>
    static Control *placed(Control *control, const QString &name, int left, int top, int width, int height)
    {
        place(named(control, name), left, top, width, height);
        return control;
    }

    void setBorderStyle(BorderStyle style);
    void setMinimizeBox(bool shown);
    void setControlBox(bool shown);
    void setShowInTaskbar(bool shown);

    // F1 (and showContextHelp) opens the help file at this context; 0 opens nothing.
    void setHelpContext(int context);
    int helpContext() const { return m_helpContext; }
    void showContextHelp();
    // The program's help file for every form (a Windows path), as the classic App.HelpFile.
    static void setHelpFile(const QString &windowsPath);
    static QString helpFile();

    UnloadMode unloadMode() const { return m_unloadMode; }

protected:
    // Every key press in the window comes here first, wherever the focus is; return true
    // to consume it, so the control never sees it.
    virtual bool keyPreview(QKeyEvent *event);
    // Return false to refuse the close; the window stays as it was.
    virtual bool queryUnload();
    // The form is closing: the last chance to act on its controls.
    virtual void unload();

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateWindowFlags();
    bool previewKey(QWidget *receiver, QKeyEvent *event);

    BorderStyle m_borderStyle = BorderStyle::FixedSingle;
    bool m_minimizeBox = false;
    bool m_controlBox = true;
    bool m_showInTaskbar = true;
    int m_helpContext = 0;
    UnloadMode m_unloadMode = UnloadMode::Code;
    bool m_deliveringKey = false;
};

} // namespace toolkit
