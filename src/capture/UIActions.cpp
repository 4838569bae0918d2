#include "capture/UIActions.h"

#include "base/UserCharacters.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {

namespace {

// Key names to X keysyms. "delete" is the key left of the Mac's, which erases backwards.
const QHash<QString, quint32>& uiKeyTable()
{
    static const QHash<QString, quint32> table = [] {
        QHash<QString, quint32> keys{
            {QStringLiteral("return"), 0xff0d}, {QStringLiteral("enter"), 0xff0d},
            {QStringLiteral("tab"), 0xff09}, {QStringLiteral("space"), 0x20},
            {QStringLiteral("delete"), 0xff08}, {QStringLiteral("backspace"), 0xff08},
            {QStringLiteral("escape"), 0xff1b}, {QStringLiteral("esc"), 0xff1b},
            {QStringLiteral("left"), 0xff51}, {QStringLiteral("right"), 0xff53},
            {QStringLiteral("down"), 0xff54}, {QStringLiteral("up"), 0xff52},
            {QStringLiteral("home"), 0xff50}, {QStringLiteral("end"), 0xff57},
            {QStringLiteral("pageup"), 0xff55}, {QStringLiteral("pagedown"), 0xff56},
            {QStringLiteral("forwarddelete"), 0xffff},
            {QStringLiteral("comma"), 0x2c}, {QStringLiteral("period"), 0x2e}, {QStringLiteral("slash"), 0x2f},
            {QStringLiteral("["), 0x5b}, {QStringLiteral("leftbracket"), 0x5b},
            {QStringLiteral("]"), 0x5d}, {QStringLiteral("rightbracket"), 0x5d},
            {QStringLiteral("minus"), 0x2d}, {QStringLiteral("equal"), 0x3d},
            {QStringLiteral("semicolon"), 0x3b}, {QStringLiteral("quote"), 0x27}, {QStringLiteral("backslash"), 0x5c},
            {QStringLiteral("grave"), 0x60}, {QStringLiteral("backtick"), 0x60},
        };
        for (char c = 'a'; c <= 'z'; ++c)
            keys.insert(QString(QLatin1Char(c)), quint32(c));
        for (char c = '0'; c <= '9'; ++c)
            keys.insert(QString(QLatin1Char(c)), quint32(c));
        return keys;
    }();
    return table;
}

// "cmd" is Control here: what an agent means by cmd+s is the Linux ctrl+s. "fn" has no
// counterpart on X and is no modifier name.
const QHash<QString, InputSynth::Modifier>& uiModifierTable()
{
    static const QHash<QString, InputSynth::Modifier> table{
        {QStringLiteral("cmd"), InputSynth::Modifier::Control}, {QStringLiteral("command"), InputSynth::Modifier::Control},
        {QStringLiteral("ctrl"), InputSynth::Modifier::Control}, {QStringLiteral("control"), InputSynth::Modifier::Control},
        {QStringLiteral("alt"), InputSynth::Modifier::Alt}, {QStringLiteral("opt"), InputSynth::Modifier::Alt},
        {QStringLiteral("option"), InputSynth::Modifier::Alt}, {QStringLiteral("shift"), InputSynth::Modifier::Shift},
    };
    return table;
}

const QSet<QString>& uiNeverDriveBundles()
{
    static const QSet<QString> bundles{
        QStringLiteral("com.apple.systempreferences"), QStringLiteral("com.apple.SystemPreferences"),
        QStringLiteral("com.apple.keychainaccess"), QStringLiteral("com.apple.Terminal"),
        QStringLiteral("com.googlecode.iterm2"), QStringLiteral("com.apple.Console"),
        QStringLiteral("com.apple.ScriptEditor2"), QStringLiteral("com.apple.SecurityAgent"),
        QStringLiteral("com.apple.TCC"), QStringLiteral("com.1password.1password"),
        QStringLiteral("com.agilebits.onepassword7"), QStringLiteral("com.bitwarden.desktop"),
    };
    return bundles;
}

// The desktop's programs that grant permissions, show secrets or run commands, by program
// or window class, in lower case.
const QSet<QString>& uiNeverDrivePrograms()
{
    static const QSet<QString> programs{
        // terminals
        QStringLiteral("gnome-terminal"), QStringLiteral("gnome-terminal-server"), QStringLiteral("gnome-terminal.real"),
        QStringLiteral("kgx"), QStringLiteral("gnome-console"), QStringLiteral("konsole"), QStringLiteral("xterm"),
        QStringLiteral("uxterm"), QStringLiteral("kitty"), QStringLiteral("alacritty"), QStringLiteral("terminator"),
        QStringLiteral("tilix"), QStringLiteral("xfce4-terminal"), QStringLiteral("lxterminal"), QStringLiteral("mate-terminal"),
        QStringLiteral("qterminal"), QStringLiteral("terminology"), QStringLiteral("wezterm"), QStringLiteral("wezterm-gui"),
        QStringLiteral("foot"), QStringLiteral("urxvt"), QStringLiteral("rxvt"), QStringLiteral("st"), QStringLiteral("sakura"),
        QStringLiteral("guake"), QStringLiteral("yakuake"), QStringLiteral("cool-retro-term"), QStringLiteral("x-terminal-emulator"),
        QStringLiteral("tmux"), QStringLiteral("screen"),
        // permission prompts and agents
        QStringLiteral("polkit-gnome-authentication-agent-1"), QStringLiteral("polkit-kde-authentication-agent-1"),
        QStringLiteral("polkit-mate-authentication-agent-1"), QStringLiteral("lxpolkit"), QStringLiteral("lxqt-policykit-agent"),
        QStringLiteral("xfce-polkit"), QStringLiteral("gcr-prompter"), QStringLiteral("gcr-viewer"), QStringLiteral("ssh-askpass"),
        QStringLiteral("ksshaskpass"), QStringLiteral("gnome-ssh-askpass"),
        // secrets
        QStringLiteral("seahorse"), QStringLiteral("keepassxc"), QStringLiteral("keepass2"), QStringLiteral("1password"),
        QStringLiteral("bitwarden"), QStringLiteral("kwalletmanager5"), QStringLiteral("kwalletmanager"),
        // system settings
        QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"), QStringLiteral("systemsettings5"),
        QStringLiteral("xfce4-settings-manager"), QStringLiteral("mate-control-center"), QStringLiteral("lxqt-config"),
        // Orvane itself: its windows ask the user's permission and take the user's decisions
        QStringLiteral("orvane"), QStringLiteral("orvane-widgets"),
        // editors with a terminal or a shell escape
        QStringLiteral("code"), QStringLiteral("code-oss"), QStringLiteral("code-insiders"), QStringLiteral("codium"),
        QStringLiteral("vscodium"), QStringLiteral("cursor"), QStringLiteral("emacs"), QStringLiteral("emacs-gtk"),
        QStringLiteral("emacs-lucid"), QStringLiteral("emacs-nox"), QStringLiteral("xemacs"), QStringLiteral("gvim"),
        QStringLiteral("vim.gtk"), QStringLiteral("vim.gtk3"), QStringLiteral("vim.motif"), QStringLiteral("nvim-qt"),
        QStringLiteral("neovide"), QStringLiteral("kate"), QStringLiteral("geany"), QStringLiteral("gnome-builder"),
        QStringLiteral("sublime_text"), QStringLiteral("sublime-text"), QStringLiteral("atom"), QStringLiteral("zed"),
        QStringLiteral("zeditor"), QStringLiteral("lapce"), QStringLiteral("kdevelop"), QStringLiteral("qtcreator"),
    };
    return programs;
}

bool uiProtectedName(const QString& name)
{
    const QString lower = name.toLower();
    // Emacs names its program by version ("emacs-29.1"); JetBrains IDEs' windows share a class prefix.
    return !lower.isEmpty()
           && (uiNeverDrivePrograms().contains(lower) || lower.startsWith(QLatin1String("pinentry"))
               || lower.startsWith(QLatin1String("emacs-")) || lower.startsWith(QLatin1String("jetbrains-")));
}

QString uiAppName(const RunningApp& app)
{
    if (!app.name.isEmpty())
        return app.name;
    return app.identifier.isEmpty() ? QStringLiteral("-") : app.identifier;
}

QString uiPointText(QPointF point)
{
    return QStringLiteral("%1,%2").arg(qint64(point.x())).arg(qint64(point.y()));
}

ActionResult uiFailure(QString text)
{
    return {std::move(text), true};
}

ActionResult uiSuccess(QString text)
{
    return {std::move(text), false};
}

std::optional<QString> uiString(const QJsonObject& request, QLatin1String key)
{
    const QJsonValue value = request.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

UIActions::UIActions(DesktopSession& desktop, InputSynth& input, Accessibility& accessibility)
    : m_desktop(desktop)
    , m_input(input)
    , m_accessibility(accessibility)
{
}

std::optional<qint64> UIActions::targetPid(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = std::trunc(value.toDouble());
    if (!std::isfinite(number) || number < 1 || number > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(number);
}

QString UIActions::target(const QJsonObject& request)
{
    const QJsonValue pid = request.value(QLatin1String("pid"));
    QString number = QStringLiteral("-");
    if (pid.isDouble()) {
        const double value = std::trunc(pid.toDouble());
        if (std::isfinite(value) && value >= double(std::numeric_limits<qint32>::min()) && value <= double(std::numeric_limits<qint32>::max()))
            number = QString::number(qint64(value));
    }
    QString name = QStringLiteral("-");
    if (const auto usable = targetPid(pid)) {
        if (const auto app = m_desktop.app(*usable))
            name = uiAppName(*app);
    }
    return name + QLatin1Char('(') + number + QLatin1Char(')');
}

ActionResult UIActions::perform(const QString& action, const QJsonObject& request)
{
    const std::optional<QString> unavailable = m_desktop.unavailable();
    if (action == QLatin1String("status")) {
        if (unavailable)
            return uiSuccess(*unavailable);
        return uiSuccess(m_accessibility.trusted() ? QStringLiteral("Orvane may drive other apps.")
                                                   : QStringLiteral("Orvane is NOT trusted for Accessibility yet."));
    }
    if (unavailable)
        return uiFailure(*unavailable);
    if (action == QLatin1String("apps"))
        return uiSuccess(listApps());
    if (!m_accessibility.trusted())
        return uiFailure(QStringLiteral("Orvane cannot reach the desktop's accessibility bus (AT-SPI). Install at-spi2-core "
                                        "and turn on assistive technologies in the desktop's settings; the one switch covers "
                                        "every project."));
    const std::optional<qint64> pid = targetPid(request.value(QLatin1String("pid")));
    if (!pid)
        return uiFailure(QStringLiteral("this action needs a target pid"));
    const std::optional<RunningApp> app = m_desktop.app(*pid);
    if (!app)
        return uiFailure(QStringLiteral("no running app with pid %1").arg(*pid));
    if (const auto refused = refusal(*app))
        return uiFailure(*refused);

    if (action == QLatin1String("tree")) {
        const QJsonValue depth = request.value(QLatin1String("depth"));
        int levels = kDefaultDepth;
        if (depth.isDouble()) {
            const double value = depth.toDouble();
            levels = std::isnan(value) ? 0 : int(std::clamp(std::trunc(value), 0.0, double(kMaxDepth)));
        }
        return tree(*pid, levels);
    }
    if (action == QLatin1String("click"))
        return click(*pid, *app, uiString(request, QLatin1String("ref")), uiString(request, QLatin1String("at")));
    if (action == QLatin1String("drag"))
        return drag(*pid, *app, uiString(request, QLatin1String("at")), uiString(request, QLatin1String("to")));
    if (action == QLatin1String("type")) {
        const auto text = uiString(request, QLatin1String("text"));
        if (!text || text->isEmpty())
            return uiFailure(QStringLiteral("nothing to type"));
        return type(*pid, *app, uiString(request, QLatin1String("ref")), *text);
    }
    if (action == QLatin1String("key")) {
        const auto keys = uiString(request, QLatin1String("keys"));
        if (!keys || keys->isEmpty())
            return uiFailure(QStringLiteral("no key named"));
        return key(*pid, *app, *keys);
    }
    if (action == QLatin1String("menu")) {
        const auto path = uiString(request, QLatin1String("path"));
        if (!path || path->isEmpty())
            return uiFailure(QStringLiteral("no menu path named"));
        return menu(*pid, *app, *path);
    }
    return uiFailure(QStringLiteral("unknown action: ") + action);
}

QString UIActions::listApps()
{
    std::vector<RunningApp> apps = m_desktop.runningApps();
    std::stable_sort(apps.begin(), apps.end(), [](const RunningApp& a, const RunningApp& b) { return a.name < b.name; });
    QStringList lines{QStringLiteral("pid\tname\tbundle\tdrivable")};
    for (const RunningApp& app : apps) {
        lines << QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(app.pid)
                     .arg(app.name.isEmpty() ? QStringLiteral("-") : app.name,
                          app.identifier.isEmpty() ? QStringLiteral("-") : app.identifier,
                          neverDriven(app) ? QStringLiteral("refused") : QStringLiteral("yes"));
    }
    return lines.join(QLatin1Char('\n'));
}

bool UIActions::neverDriven(const RunningApp& app)
{
    return uiNeverDriveBundles().contains(app.identifier) || uiProtectedName(app.identifier) || uiProtectedName(app.windowClass);
}

std::optional<QString> UIActions::refusal(const RunningApp& app)
{
    if (!neverDriven(app))
        return std::nullopt;
    return QStringLiteral("Orvane will not drive ") + uiAppName(app)
           + QStringLiteral(": a click there grants a permission, shows a secret or runs a command. Do that one yourself.");
}

std::optional<QRectF> UIActions::frame(AxNode& element)
{
    const auto raw = element.rawFrame();
    if (!raw)
        return std::nullopt;
    const double values[] = {raw->x(), raw->y(), raw->width(), raw->height()};
    for (double v : values) {
        if (!std::isfinite(v) || std::fabs(v) >= 1e9)
            return std::nullopt;
    }
    return raw->normalized();
}

QString UIActions::frameText(const QRectF& rect)
{
    return QStringLiteral("  @%1,%2 %3x%4")
        .arg(std::lround(rect.x()))
        .arg(std::lround(rect.y()))
        .arg(std::lround(rect.width()))
        .arg(std::lround(rect.height()));
}

std::optional<QString> UIActions::label(AxNode& element)
{
    QStringList labels;
    if (auto title = element.title(); title && !title->isEmpty())
        labels << *title;
    if (auto description = element.description(); description && !description->isEmpty())
        labels << *description;
    if (auto value = element.value(); value && !value->isEmpty())
        labels << UserCharacters::head(*value, 60);
    if (auto identifier = element.identifier(); identifier && !identifier->isEmpty())
        labels << QLatin1Char('#') + *identifier;
    return labels.join(QStringLiteral(" · "));
}

ActionResult UIActions::tree(qint64 pid, int depth)
{
    const auto windows = m_accessibility.windows(pid);
    if (!windows || windows->empty())
        return uiFailure(QStringLiteral("that app has no accessible window right now"));
    depth = std::clamp(depth, 0, kMaxDepth);
    m_treeDeadline = std::chrono::steady_clock::now() + kTreeBudget;
    m_treeCut = false;
    m_treeOrigin = origin();
    QStringList rows;
    QSet<QString> seen;
    for (size_t i = 0; i < windows->size() && rows.size() <= kMaxRows; ++i) {
        AxNode& window = *(*windows)[i];
        seen.insert(window.key());
        const auto title = window.title();
        rows << QStringLiteral("w%1\t[window] %2").arg(i).arg(title && !title->isEmpty() ? *title : QStringLiteral("untitled"));
        walk(window, QStringLiteral("w%1").arg(i), depth, 1, rows, seen);
    }
    if (rows.size() > kMaxRows) {
        rows.resize(kMaxRows);
        rows << QStringLiteral("… (%1 rows shown; ask for a smaller --depth or a specific window)").arg(kMaxRows);
    } else if (m_treeCut) {
        rows << QStringLiteral("… (the walk stopped after %1 s; ask for a smaller --depth or a specific window)").arg(kTreeBudget.count());
    }
    return uiSuccess(rows.join(QLatin1Char('\n')));
}

// Depth first, each row before its descendants. The walk ends one row past the limit (the
// sign that rows were left out), at its time budget, and never enters an element twice: an
// accessible tree may hold a cycle.
void UIActions::walk(AxNode& element, const QString& ref, int depth, int level, QStringList& rows, QSet<QString>& seen)
{
    if (depth < 1 || rows.size() > kMaxRows)
        return;
    if (std::chrono::steady_clock::now() >= m_treeDeadline) {
        m_treeCut = true;
        return;
    }
    const auto children = element.children();
    if (!children)
        return;
    for (size_t k = 0; k < children->size() && rows.size() <= kMaxRows && !m_treeCut; ++k) {
        AxNode& child = *(*children)[k];
        if (seen.contains(child.key()))
            continue;
        seen.insert(child.key());
        const QString childRef = ref + QStringLiteral(".c") + QString::number(k);
        const auto role = child.role();
        auto usable = frame(child);
        if (usable)
            usable->translate(-m_treeOrigin);
        rows << childRef + QLatin1Char('\t') + QString(2 * level, QLatin1Char(' ')) + QLatin1Char('[')
                    + (role && !role->isEmpty() ? *role : QStringLiteral("?")) + QStringLiteral("] ") + label(child).value_or(QString())
                    + (usable ? frameText(*usable) : QString());
        walk(child, childRef, depth - 1, level + 1, rows, seen);
    }
}

bool UIActions::isRef(QStringView text)
{
    const auto pieces = text.split(QLatin1Char('.'));
    if (pieces.isEmpty())
        return false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces[i];
        const QChar letter = i == 0 ? QLatin1Char('w') : QLatin1Char('c');
        // Nine digits at most: an index the lists can hold.
        if (piece.size() < 2 || piece.size() > 10 || piece.front() != letter)
            return false;
        for (QChar c : piece.mid(1)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
    }
    return true;
}

AxRef UIActions::resolve(qint64 pid, const QString& ref)
{
    if (!isRef(ref))
        return nullptr;
    const QStringList pieces = ref.split(QLatin1Char('.'));
    const auto windows = m_accessibility.windows(pid);
    const qsizetype first = pieces.front().mid(1).toLongLong();
    if (!windows || first >= qsizetype(windows->size()))
        return nullptr;
    AxRef current = (*windows)[size_t(first)];
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype index = pieces[i].mid(1).toLongLong();
        const auto children = current->children();
        if (!children || index >= qsizetype(children->size()))
            return nullptr;
        current = (*children)[size_t(index)];
    }
    return current;
}

AxRef UIActions::menuChild(AxNode& element, const QString& title)
{
    const auto children = element.children();
    if (!children)
        return nullptr;
    for (const AxRef& child : *children) {
        if (child->title() == title)
            return child;
    }
    auto folded = [](QString text) { return text.remove(QChar(0x2026)).toLower(); };
    const QString wanted = folded(title);
    for (const AxRef& child : *children) {
        if (const auto own = child->title(); own && folded(*own) == wanted)
            return child;
    }
    return nullptr;
}

ActionResult UIActions::menu(qint64 pid, const RunningApp& app, const QString& path)
{
    AxRef current = m_accessibility.menuBar(pid);
    if (!current)
        return uiFailure(QStringLiteral("that app has no menu bar"));
    QStringList pieces;
    for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    if (pieces.isEmpty())
        return uiFailure(QStringLiteral("menu path is empty"));
    for (qsizetype n = 0; n < pieces.size(); ++n) {
        const AxRef found = menuChild(*current, pieces[n]);
        if (!found) {
            QStringList there;
            for (const AxRef& child : current->children().value_or(std::vector<AxRef>{})) {
                if (there.size() == 20)
                    break;
                if (const auto title = child->title(); title && !title->isEmpty())
                    there << *title;
            }
            return uiFailure(QStringLiteral("no menu item “%1” at step %2 of %3. There: %4")
                                 .arg(pieces[n])
                                 .arg(n + 1)
                                 .arg(path, there.join(QStringLiteral(", "))));
        }
        if (n + 1 < pieces.size()) {
            const auto below = found->children();
            current = below && !below->empty() ? below->front() : found;
            continue;
        }
        bringForward(pid);
        if (!found->press())
            return uiFailure(path + QStringLiteral(" refused to be pressed"));
        return uiSuccess(QStringLiteral("chose ") + path);
    }
    (void)app;
    return uiFailure(QStringLiteral("menu path is empty"));
}

bool UIActions::bringForward(qint64 pid)
{
    return m_desktop.activate(pid);
}

QPointF UIActions::origin()
{
    return QPointF(m_desktop.displayGeometry().topLeft());
}

std::optional<ActionResult> UIActions::pointRefusal(qint64 pid, const RunningApp& app, QPointF point)
{
    if (m_desktop.pidAt(point + origin()) == pid)
        return std::nullopt;
    return uiFailure(QStringLiteral("the point %1 is not on a window of %2; Orvane clicks only into the app it was asked to drive")
                         .arg(uiPointText(point), uiAppName(app)));
}

std::optional<ActionResult> UIActions::keyboardRefusal(qint64 pid, const RunningApp& app)
{
    if (m_desktop.activePid() == pid)
        return std::nullopt;
    return uiFailure(QStringLiteral("%1 did not take the keyboard; Orvane sends keys only to the app it was asked to drive")
                         .arg(uiAppName(app)));
}

std::optional<QPointF> UIActions::parsePoint(const QString& text)
{
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return std::nullopt;
    double values[2] = {};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        values[i] = pieces[i].trimmed().toDouble(&ok);
        // A point on no screen (or no number at all) is no point.
        if (!ok || !std::isfinite(values[i]) || std::fabs(values[i]) >= 1e9)
            return std::nullopt;
    }
    return QPointF(values[0], values[1]);
}

ActionResult UIActions::click(qint64 pid, const RunningApp& app, const std::optional<QString>& ref, const std::optional<QString>& at)
{
    if (ref && !ref->isEmpty()) {
        const AxRef element = resolve(pid, *ref);
        if (!element)
            return uiFailure(QStringLiteral("no element at %1 — read the tree again, the layout has moved").arg(*ref));
        bringForward(pid);
        if (element->press())
            return uiSuccess(QStringLiteral("pressed ") + *ref);
        const auto where = frame(*element);
        if (!where)
            return uiFailure(*ref + QStringLiteral(" does not respond to a press and has no position"));
        return clickAt(pid, app, where->center() - origin(), *ref);
    }
    if (at) {
        if (const auto point = parsePoint(*at)) {
            bringForward(pid);
            return clickAt(pid, app, *point, uiPointText(*point));
        }
    }
    return uiFailure(QStringLiteral("click needs either a ref from the tree or --at x,y"));
}

ActionResult UIActions::clickAt(qint64 pid, const RunningApp& app, QPointF point, const QString& label)
{
    if (auto refused = pointRefusal(pid, app, point))
        return *refused;
    if (!m_input.moveTo(point + origin()) || !m_input.button(true))
        return uiFailure(QStringLiteral("could not synthesise a click"));
    m_input.pause(std::chrono::milliseconds(60));
    if (!m_input.button(false))
        return uiFailure(QStringLiteral("could not synthesise a click"));
    return uiSuccess(QStringLiteral("clicked ") + label);
}

ActionResult UIActions::drag(qint64 pid, const RunningApp& app, const std::optional<QString>& from, const std::optional<QString>& to)
{
    const auto start = from ? parsePoint(*from) : std::nullopt;
    const auto end = to ? parsePoint(*to) : std::nullopt;
    if (!start || !end)
        return uiFailure(QStringLiteral("drag needs --from x,y and --to x,y"));
    bringForward(pid);
    m_input.pause(std::chrono::milliseconds(150));
    if (auto refused = pointRefusal(pid, app, *start))
        return *refused;
    if (auto refused = pointRefusal(pid, app, *end))
        return *refused;
    const ActionResult cut = uiFailure(QStringLiteral("could not synthesise the drag"));
    const QPointF corner = origin();
    if (!m_input.moveTo(*start + corner) || !m_input.button(true))
        return cut;
    m_input.pause(std::chrono::milliseconds(120));
    for (int k = 1; k <= 24; ++k) {
        if (!m_input.moveTo(corner + *start + (*end - *start) * (double(k) / 24.0)))
            return cut;
        m_input.pause(std::chrono::milliseconds(16));
    }
    if (!m_input.button(false))
        return cut;
    m_input.pause(std::chrono::milliseconds(120));
    return uiSuccess(QStringLiteral("dragged %1 → %2").arg(uiPointText(*start), uiPointText(*end)));
}

ActionResult UIActions::type(qint64 pid, const RunningApp& app, const std::optional<QString>& ref, const QString& text)
{
    if (ref && !ref->isEmpty()) {
        const AxRef element = resolve(pid, *ref);
        if (!element)
            return uiFailure(QStringLiteral("no element at %1 — read the tree again").arg(*ref));
        bringForward(pid);
        if (element->setValue(text))
            return uiSuccess(QStringLiteral("set the value of ") + *ref);
    } else {
        bringForward(pid);
    }
    m_input.pause(std::chrono::milliseconds(120));
    if (auto refused = keyboardRefusal(pid, app))
        return *refused;
    // One character after another: no event carries a whole text, and a character that
    // cannot be typed stops the typing with the count of those that were.
    const QStringList characters = UserCharacters::split(text);
    qsizetype typed = 0;
    for (const QString& character : characters) {
        for (char32_t codePoint : character.toUcs4()) {
            if (!m_input.typeCodePoint(codePoint)) {
                if (typed == 0)
                    return uiFailure(QStringLiteral("could not synthesise typing"));
                return uiFailure(QStringLiteral("could not synthesise typing after %1 of %2 characters").arg(typed).arg(characters.size()));
            }
        }
        ++typed;
    }
    return uiSuccess(QStringLiteral("typed %1 characters").arg(characters.size()));
}

std::optional<UIActions::Keys> UIActions::parseKey(const QString& text)
{
    QStringList pieces;
    for (const QString& piece : text.toLower().split(QRegularExpression(QStringLiteral("[+-]")), Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    if (pieces.isEmpty())
        return std::nullopt;
    const auto key = uiKeyTable().constFind(pieces.back());
    if (key == uiKeyTable().constEnd())
        return std::nullopt;
    Keys keys{*key, {}};
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const auto modifier = uiModifierTable().constFind(pieces[i]);
        if (modifier == uiModifierTable().constEnd())
            return std::nullopt;
        keys.modifiers |= *modifier;
    }
    return keys;
}

ActionResult UIActions::key(qint64 pid, const RunningApp& app, const QString& text)
{
    const auto keys = parseKey(text);
    if (!keys)
        return uiFailure(QStringLiteral("don't know the key “%1”. Try: return, escape, tab, space, "
                                        "delete, up, down, left, right, or cmd+s / cmd+shift+k")
                             .arg(text));
    // The desktop's own shortcuts (a terminal, the session, the workspaces) sit on ctrl+alt.
    if (keys->modifiers.testFlag(InputSynth::Modifier::Control) && keys->modifiers.testFlag(InputSynth::Modifier::Alt))
        return uiFailure(QStringLiteral("Orvane will not press %1: ctrl+alt combinations belong to the desktop "
                                        "(a terminal, the session), not to the app").arg(text));
    bringForward(pid);
    m_input.pause(std::chrono::milliseconds(120));
    if (auto refused = keyboardRefusal(pid, app))
        return *refused;
    if (!m_input.key(keys->keysym, keys->modifiers, true))
        return uiFailure(QStringLiteral("could not synthesise the keystroke"));
    m_input.pause(std::chrono::milliseconds(40));
    if (!m_input.key(keys->keysym, keys->modifiers, false))
        return uiFailure(QStringLiteral("could not synthesise the keystroke"));
    return uiSuccess(QStringLiteral("pressed ") + text);
}

} // namespace orvane
