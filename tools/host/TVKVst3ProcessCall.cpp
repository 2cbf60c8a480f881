/*
 * Makes the raw VST3 calls on a plug-in that JUCE has already loaded, and plays the host around
 * them with its own buffers, parameter queues, note list and transport. The constructor fetches
 * the plug-in's component and audio processor, start() negotiates buses and wires a ProcessData
 * block, and process() hands that same block over each time. Everything lives in one
 * heap-allocated State, so the addresses given to the plug-in stay fixed between calls. The order
 * is start(), then any queued changes and notes, then process(), repeated until stop(); queueing
 * before start() has no effect because start() empties both lists.
 */
#include "TVKVst3ProcessCall.h"

#include <array>

#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
// With this set, JUCE's header brings in the VST3 SDK declarations without its implementation
// sources; the undef before it avoids a redefinition and the one after keeps the setting from
// leaking.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

namespace
{
using namespace Steinberg;

constexpr double hostTempo = 120.0;
constexpr int beatsPerBar = 4;
constexpr double secondsPerMinute = 60.0;

// Each queue sized once; a call takes at most this many changes and notes.
constexpr int queueCapacity = 256;

// The lists handed to the plug-in belong to the driver's state, so their
// reference counts are nominal. VST3 interfaces, like COM's, have no virtual
// destructor: their objects end through release(), never through delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Interface>
struct HostOwned : Interface
{
    // Refuses every interface, even the object's own, and nulls the output so the caller is not
    // left with a stale pointer.
    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    // A constant count means a plug-in's release() can never destroy these objects; State alone
    // ends them.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// One parameter's change: a single point.
struct PointQueue final : HostOwned<Vst::IParamValueQueue>
{
    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return kInvalidArgument;
        sampleOffset = offset;
        pointValue = value;
        return kResultTrue;
    }
    // The lists are input only, so a plug-in's attempt to add a point, a queue or an event is
    // refused.
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

    Vst::ParamID id = 0;
    int32 offset = 0;
    Vst::ParamValue value = 0.0;
};

// Holds one PointQueue per queued change. Entries at or past count keep values from earlier calls,
// which is why getParameterData checks against count and not the array size.
struct ParameterChanges final : HostOwned<Vst::IParameterChanges>
{
    int32 PLUGIN_API getParameterCount() override { return count; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return juce::isPositiveAndBelow (index, count) ? &queues[static_cast<size_t> (index)] : nullptr;
    }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

    // Fixed storage, so queueing allocates nothing and a pointer returned by getParameterData
    // stays valid.
    std::array<PointQueue, queueCapacity> queues;
    int32 count = 0;
};

struct EventList final : HostOwned<Vst::IEventList>
{
    int32 PLUGIN_API getEventCount() override { return count; }
    tresult PLUGIN_API getEvent (int32 index, Vst::Event& event) override
    {
        if (! juce::isPositiveAndBelow (index, count))
            return kInvalidArgument;
        event = events[static_cast<size_t> (index)];
        return kResultTrue;
    }
    tresult PLUGIN_API addEvent (Vst::Event&) override { return kResultFalse; }

    std::array<Vst::Event, queueCapacity> events {};
    int32 count = 0;
};
#pragma GCC diagnostic pop

// Translates the three layouts the driver can state; for others it returns false and leaves
// arrangement untouched.
bool toArrangement (const juce::AudioChannelSet& layout, Vst::SpeakerArrangement& arrangement)
{
    if (layout == juce::AudioChannelSet::mono())
        arrangement = Vst::SpeakerArr::kMono;
    else if (layout == juce::AudioChannelSet::stereo())
        arrangement = Vst::SpeakerArr::kStereo;
    else if (layout.isDisabled())
        arrangement = Vst::SpeakerArr::kEmpty;
    else
        return false;
    return true;
}
} // namespace

struct TVKVst3ProcessCall::State
{
    // The buses of one direction. The four vectors run in parallel, indexed by bus: buffers owns
    // the samples, channelPointers points into them, and hostBuses points into channelPointers, so
    // they must be rebuilt together.
    struct Side
    {
        std::vector<Bus> buses;
        std::vector<juce::AudioBuffer<float>> buffers;
        std::vector<std::vector<float*>> channelPointers;
        std::vector<Vst::AudioBusBuffers> hostBuses;

        // Replaces everything, so channel pointers obtained before it are no longer valid. Growing
        // the outer vectors moves their elements but not the heap blocks behind them, so the
        // pointers stored in earlier rounds hold.
        void allocate (const std::vector<Bus>& wanted, int numSamples)
        {
            buses = wanted;
            buffers.clear();
            channelPointers.clear();
            hostBuses.assign (wanted.size(), Vst::AudioBusBuffers {});

            for (size_t i = 0; i < wanted.size(); ++i)
            {
                // The count comes from bufferChannels, not the layout: a stereo bus with
                // bufferChannels 1 is arranged as kStereo yet handed numChannels 1. A negative
                // count becomes 0.
                buffers.emplace_back (juce::jmax (0, wanted[i].bufferChannels), numSamples);
                buffers.back().clear();
                auto& pointers = channelPointers.emplace_back();
                for (int channel = 0; channel < buffers.back().getNumChannels(); ++channel)
                    pointers.push_back (buffers.back().getWritePointer (channel));

                hostBuses[i].numChannels = static_cast<int32> (pointers.size());
                hostBuses[i].silenceFlags = 0;
                hostBuses[i].channelBuffers32 = pointers.empty() ? nullptr : pointers.data();
            }
        }

        float* channel (int bus, int index)
        {
            if (! juce::isPositiveAndBelow (bus, static_cast<int> (buffers.size())) ||
                ! juce::isPositiveAndBelow (index, buffers[static_cast<size_t> (bus)].getNumChannels()))
                return nullptr;
            return buffers[static_cast<size_t> (bus)].getWritePointer (index);
        }
    };

    // Borrowed from the instance without a reference of its own, unlike processor, whose reference
    // from queryInterface is released in the destructor.
    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Side inputs, outputs;
    ParameterChanges parameterChanges;
    EventList events;
    Vst::ProcessContext context {};
    Vst::ProcessData data {};
    int maxBlockSize = 0;
    // Kept apart from processing because start() can fail between the two steps, and stop() must
    // undo just what was done.
    bool active = false;
    bool processing = false;
};

TVKVst3ProcessCall::TVKVst3ProcessCall (juce::AudioPluginInstance& instance) : state (std::make_unique<State>())
{
    // The visitor is called back only for a VST3 instance; for other formats component stays null,
    // processor too, and start() reports it.
    struct ComponentFinder final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } finder;

    instance.getExtensions (finder);
    state->component = finder.component;

    void* processor = nullptr;
    if (state->component != nullptr &&
        state->component->queryInterface (Vst::IAudioProcessor::iid, &processor) == kResultOk)
        state->processor = static_cast<Vst::IAudioProcessor*> (processor);
}

TVKVst3ProcessCall::~TVKVst3ProcessCall()
{
    // Must come before the release, since stop() still calls the processor.
    stop();
    if (state->processor != nullptr)
        state->processor->release();
}

juce::String TVKVst3ProcessCall::start (const std::vector<Bus>& inputs, const std::vector<Bus>& outputs,
                                        double sampleRate, int maxBlockSize)
{
    if (state->processor == nullptr)
        return "the plug-in is not a VST3 plug-in with an audio processor";
    if (sampleRate <= 0.0 || maxBlockSize <= 0)
        return "the sample rate and block size must be positive";

    // Setup and bus arrangement belong to an inactive component, so a running session ends here.
    // The argument checks above come first and leave such a session running; a failure from here
    // on does not.
    stop();

    std::vector<Vst::SpeakerArrangement> inputArrangements (inputs.size()), outputArrangements (outputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        if (! toArrangement (inputs[i].layout, inputArrangements[i]))
            return "input bus " + juce::String (static_cast<int> (i)) + " has a layout this driver cannot state";
    for (size_t i = 0; i < outputs.size(); ++i)
        if (! toArrangement (outputs[i].layout, outputArrangements[i]))
            return "output bus " + juce::String (static_cast<int> (i)) + " has a layout this driver cannot state";

    // The calls in the order JUCE's own hosting makes them.
    Vst::ProcessSetup setup {};
    setup.processMode = Vst::kRealtime;
    setup.symbolicSampleSize = Vst::kSample32;
    setup.maxSamplesPerBlock = maxBlockSize;
    setup.sampleRate = sampleRate;
    if (state->processor->setupProcessing (setup) != kResultOk)
        return "setupProcessing was refused";

    if (state->processor->setBusArrangements (inputArrangements.data(), static_cast<int32> (inputs.size()),
                                              outputArrangements.data(),
                                              static_cast<int32> (outputs.size())) != kResultTrue)
        return "the bus arrangement was refused";

    for (size_t i = 0; i < inputs.size(); ++i)
        if (state->component->activateBus (Vst::kAudio, Vst::kInput, static_cast<int32> (i), inputs[i].active) !=
            kResultTrue)
            return "input bus " + juce::String (static_cast<int> (i)) + " could not be switched";
    for (size_t i = 0; i < outputs.size(); ++i)
        if (state->component->activateBus (Vst::kAudio, Vst::kOutput, static_cast<int32> (i), outputs[i].active) !=
            kResultTrue)
            return "output bus " + juce::String (static_cast<int> (i)) + " could not be switched";

    // Notes arrive on the event input when the plug-in has one.
    [[maybe_unused]] const auto hasEventInput = state->component->activateBus (Vst::kEvent, Vst::kInput, 0, true);

    // Done before activation, so the buffers exist by the time the plug-in can process.
    state->inputs.allocate (inputs, maxBlockSize);
    state->outputs.allocate (outputs, maxBlockSize);
    state->maxBlockSize = maxBlockSize;

    if (state->component->setActive (true) != kResultOk)
        return "the plug-in could not be activated";
    // Set at once, so that if setProcessing refuses below, the next stop() or the destructor still
    // deactivates the component.
    state->active = true;

    // Processing may report "not implemented"; only a refusal counts.
    if (state->processor->setProcessing (true) == kResultFalse)
        return "the plug-in refused to start processing";
    state->processing = true;

    auto& context = state->context;
    // Clearing the context also puts the transport back to sample 0.
    context = {};
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                    Vst::ProcessContext::kTimeSigValid | Vst::ProcessContext::kProjectTimeMusicValid;
    context.sampleRate = sampleRate;
    context.tempo = hostTempo;
    context.timeSigNumerator = beatsPerBar;
    context.timeSigDenominator = beatsPerBar;

    auto& data = state->data;
    // The pointers set here serve all later calls; process() changes only numSamples.
    data = {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numInputs = static_cast<int32> (state->inputs.hostBuses.size());
    data.numOutputs = static_cast<int32> (state->outputs.hostBuses.size());
    data.inputs = state->inputs.hostBuses.empty() ? nullptr : state->inputs.hostBuses.data();
    data.outputs = state->outputs.hostBuses.empty() ? nullptr : state->outputs.hostBuses.data();
    data.processContext = &context;
    data.inputParameterChanges = &state->parameterChanges;
    data.inputEvents = &state->events;
    state->parameterChanges.count = 0;
    state->events.count = 0;
    return {};
}

float* TVKVst3ProcessCall::getInputChannel (int bus, int channel)
{
    return state->inputs.channel (bus, channel);
}

float* TVKVst3ProcessCall::getOutputChannel (int bus, int channel)
{
    return state->outputs.channel (bus, channel);
}

bool TVKVst3ProcessCall::addParameterChange (juce::uint32 parameterId, double value, int sampleOffset)
{
    auto& changes = state->parameterChanges;
    if (changes.count >= queueCapacity)
        return false;

    // The identifier, value and offset are passed on unchecked, so the caller keeps the offset
    // inside the next block.
    auto& queue = changes.queues[static_cast<size_t> (changes.count++)];
    queue.id = parameterId;
    queue.value = value;
    queue.offset = sampleOffset;
    return true;
}

bool TVKVst3ProcessCall::addNote (int midiChannel, int noteNumber, float velocity, int sampleOffset)
{
    auto& list = state->events;
    if (list.count >= queueCapacity)
        return false;

    auto& event = list.events[static_cast<size_t> (list.count++)];
    // Slots are reused, so this clears what an earlier event left behind.
    event = {};
    event.busIndex = 0;
    event.sampleOffset = sampleOffset;
    // VST3 counts channels from 0, MIDI from 1.
    const auto channel = static_cast<int16> (midiChannel - 1);
    const auto pitch = static_cast<int16> (noteNumber);
    if (velocity > 0.0f)
    {
        event.type = Vst::Event::kNoteOnEvent;
        event.noteOn = { channel, pitch, 0.0f, velocity, 0, -1 };
    }
    else
    {
        event.type = Vst::Event::kNoteOffEvent;
        // The field order differs from noteOn: here velocity and note id come before tuning. An id
        // of -1 means none, so notes are matched by channel and pitch.
        event.noteOff = { channel, pitch, 0.0f, -1, 0.0f };
    }
    return true;
}

bool TVKVst3ProcessCall::process (int numSamples)
{
    // Refusing here keeps the queued changes and notes and does not move the transport. The
    // buffers hold maxBlockSize samples, so a larger block would run past them.
    if (! state->processing || numSamples <= 0 || numSamples > state->maxBlockSize)
        return false;

    state->data.numSamples = numSamples;
    const auto result = state->processor->process (state->data);
    // Emptied even when the plug-in reports failure, so nothing is delivered twice.
    state->parameterChanges.count = 0;
    state->events.count = 0;

    auto& context = state->context;
    // At 48000 Hz and 120 beats per minute a beat is 48000 * 60 / 120 = 24000 samples.
    const auto samplesPerBeat = context.sampleRate * secondsPerMinute / hostTempo;
    // Advanced after the call, so the plug-in sees the block's start position. The musical time is
    // derived from the running total instead of summed, so rounding does not build up: after 12000
    // samples at 48000 Hz it is 0.5.
    context.projectTimeSamples += numSamples;
    context.projectTimeMusic = static_cast<double> (context.projectTimeSamples) / samplesPerBeat;
    return result == kResultTrue;
}

// Undoes start() in reverse order. The flags make it harmless to repeat, or to call when start()
// never succeeded and the pointers may be null.
void TVKVst3ProcessCall::stop()
{
    if (state->processing)
        state->processor->setProcessing (false);
    if (state->active)
        state->component->setActive (false);
    state->processing = false;
    state->active = false;
}
