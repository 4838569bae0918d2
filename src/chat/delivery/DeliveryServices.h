#pragma once

#include "chat/delivery/DeliveryNotice.h"

#include <chrono>

namespace orvane {

class ChatModel;
class ChatHolds;
class ChatState;
class ChatState;
class ChatSessions;
class ClaudeDeliveryNeighbours;
class EngineCommands;
class EngineReview;
class EngineWorkers;
class ToolServerBlocks;

// What every Claude delivery works with: the model, the engine client's concerns it asks, what holds its
// messages, the chat's session concerns, the neighbouring areas, the tool-server blocks and the chat notices.
// Main thread.
struct DeliveryServices {
    // How long the engine is given; tests shorten the waits.
    struct Timings {
        std::chrono::seconds startTimeout{570};
        std::chrono::milliseconds startInstanceWait{20'000};
        std::chrono::milliseconds relayInstanceWait{8'000};
    };

    ChatModel& model;
    EngineCommands& commands;
    EngineWorkers& workers;
    EngineReview& review;
    ChatHolds& holds;
    ChatState& state;
    ChatSessions& sessions;
    ClaudeDeliveryNeighbours& neighbours;
    ToolServerBlocks& toolBlocks;
    PostChatNotice post;
    Timings timings = {};
};

} // namespace orvane
