#include "app/ToolkitMessages.h"

#include "app/BufferIntegration.h"
#include "app/DisplayLoss.h"
#include "app/FailureReport.h"
#include "app/ToolkitNotices.h"

#include <QString>

#include <cstdio>

namespace {

// A concern of the program's: true when it has taken the message, which goes no further.
using Concern = bool (*)(QtMsgType type, const QString& message);

// The order in which the concerns see a message. Notices that tell a user nothing come before
// all of them: their logging categories are off, so that no handler sees them at all, or,
// where a notice has no category of its own, it is dropped before the concerns see it.
// - A lost display first: once the display has gone, whatever the toolkit says is about that,
//   and the session ends through the shutdown; a failure report would end it with code 1.
//   While the shutdown runs, it drops what the toolkit still finds wrong with the display.
// - Then the failures that end the program with a report: a thread the toolkit cannot start,
//   and a fatal message before the toolkit is up.
// - Last, the toolkit's word that it loaded no client buffer integration, where the program
//   asked it for none.
constexpr Concern Concerns[] = {TakeDisplayLossMessage, TakeToolkitFailureMessage, TakeBufferIntegrationNotice};

QtMessageHandler toolkitHandler = nullptr;

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (IsQuietenedToolkitNotice(type, message))
        return;
    for (const Concern concern : Concerns) {
        if (concern(type, message))
            return;
    }
    if (toolkitHandler != nullptr) {
        toolkitHandler(type, context, message);
        return;
    }
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void HandleToolkitMessages()
{
    const QtMessageHandler previous = qInstallMessageHandler(OnToolkitMessage);
    if (previous != OnToolkitMessage)
        toolkitHandler = previous;  // the toolkit's own, for every other message
    QuietenToolkitNotices();
}
