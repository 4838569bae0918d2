// The seeded state of the accessibility walk: a product over one git repository with one
// chat that holds a question and its answer, written with the application's own stores
// before it starts.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/chat/ConversationEntry.h"
#include "persistence/ConversationStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>

#include <cstdio>

// Builds the records in order of dependence, since each needs an id from the one before: the
// folder becomes a project, the project backs the product's repository, the product owns the chat,
// and both entries carry the ids of product and chat. Every id made here is random, so the ids
// printed at the end differ from run to run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <product name> <repository folder>\n", argv[0]);
        return 64;
    }
    auto model = orvane::ModelCreation::create();

    orvane::ProductResource repository;
    repository.id = QUuid::createUuid();
    repository.name = QStringLiteral("App");
    repository.projectID = model->projects().addProject(QString::fromLocal8Bit(argv[2])).id;
    const orvane::Product product = model->products().createProduct(QString::fromLocal8Bit(argv[1]), {repository}, QString());

    orvane::ConversationStore& chats = model->conversations();
    const orvane::Chat chat = chats.createChat(product.id);
    // Two minutes back, so the answer, dated 30 seconds after the question, still lies 90 seconds
    // in the past.
    const QDateTime asked = QDateTime::currentDateTimeUtc().addSecs(-120);
    orvane::ConversationEntry question;
    question.id = QUuid::createUuid();
    question.productID = product.id;
    question.chatID = chat.id;
    question.kind = orvane::ConversationEntry::Kind::User;
    question.at = asked;
    question.text = QStringLiteral("Where is the booking form?");
    orvane::ConversationEntry answer;
    answer.id = QUuid::createUuid();
    answer.productID = product.id;
    answer.chatID = chat.id;
    answer.kind = orvane::ConversationEntry::Kind::Foreman;
    answer.at = asked.addSecs(30);
    answer.turnFinished = true;
    answer.text = QStringLiteral("In `app/booking.html`, behind the **Book** button.");
    // The block is made from the answer's text, so the text has to be set first.
    answer.blocks.push_back(orvane::ConversationBlock::make(QStringLiteral("text"), orvane::ConversationBlock::Kind::Markdown, answer.text));
    chats.appendAll({question, answer});

    orvane::CoalescedWrites::shared().flushAll();
    model.reset();
    // Catches any write queued while the model was being destroyed, which the first flush came too
    // early for.
    orvane::CoalescedWrites::shared().flushAll();
    // Product and chat are local values, so their ids can still be read after the model is gone.
    std::printf("product %s with chat %s\n", qPrintable(product.id.toString(QUuid::WithoutBraces)),
                qPrintable(chat.id.toString(QUuid::WithoutBraces)));
    return 0;
}
