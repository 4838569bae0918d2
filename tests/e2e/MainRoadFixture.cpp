// The fixture step of the main road: a product over one git repository and one captured
// note, written into the state folder with the application's own stores before it starts,
// since the screens that add products are not part of the window yet, and the user's choice
// of Claude for the chat.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/work/BacklogTask.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <product name> <repository folder>\n", argv[0]);
        return 64;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    auto model = orvane::ModelCreation::create();

    orvane::ProductResource repository;
    repository.id = QUuid::createUuid();
    repository.name = QStringLiteral("App");
    repository.projectID = model->projects().addProject(folder).id;
    const orvane::Product product = model->products().createProduct(name, {repository}, QString());

    // An open note, so the state dump has a line for the product from the start.
    orvane::BacklogTask note;
    note.id = QUuid::createUuid();
    note.productID = product.id;
    note.title = QStringLiteral("Read the README first");
    note.type = orvane::TaskType::Idea;
    note.createdAt = QDateTime::currentDateTimeUtc();
    note.updatedAt = note.createdAt;
    model->backlog().add(note);

    // The user's choices: Claude answers in the chat, and the engine is read every second.
    orvane::AppSettings settings = model->settings();
    settings.chatMode = orvane::ChatEngineMode::Claude;
    settings.pollSeconds = orvane::AppSettings::kMinPollSeconds;
    if (!model->settingsStore().save(settings)) {
        std::fprintf(stderr, "the settings could not be stored\n");
        return 1;
    }

    orvane::CoalescedWrites::shared().flushAll();
    model.reset();
    orvane::CoalescedWrites::shared().flushAll();
    std::printf("product %s over %s\n", qPrintable(product.id.toString(QUuid::WithoutBraces)), qPrintable(folder));
    return 0;
}
