#include "dispatch/launch/SecretRedaction.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(SecretRedaction, WhatLooksLikeASecretIsHidden)
{
    const QString token32 = QString(32, QLatin1Char('a'));
    const QString run31 = QString(31, QLatin1Char('b'));
    const QString bcrypt = u("$2y$abcdefghijklmnopqrstuvwxyzABCDEF0123456789");
    struct Case {
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {u("push to https://me:ghp_secret@github.com/o/r failed"), u("push to https://«сховано»@github.com/o/r failed")},
        {u("git@github.com:o/r.git and ssh://git@host/r"), u("git@github.com:o/r.git and ssh://git@host/r")},
        {u("ssh://git:hunter2@host/r"), u("ssh://git:«сховано»@host/r")},
        {u("token: abc123 next"), u("token=«сховано» next")},
        {u("Authorization = Bearer ") + token32, u("Authorization=«сховано» «сховано»")},
        {u("GH_AUTH=xyz"), u("GH_AUTH=«сховано»")},
        {u("hash ") + bcrypt, u("hash «bcrypt-сховано»")},
        {u("id ") + run31, u("id ") + run31},
        {u("id ") + token32, u("id «сховано»")},
        {u("exit=0 launched=true started on corvathane/task-1"), u("exit=0 launched=true started on corvathane/task-1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecretRedaction::redact(c.in), c.out) << c.in.toStdString();
}

} // namespace
} // namespace orvane::test
