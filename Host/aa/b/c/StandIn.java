package aa.b.c;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the desktop stand-in of the host keeps beside the host class {@link a}: the record of every
 * host call, failures a test asks for, the local configuration file and the host messages it sends.
 *
 * <p>System properties (or the environment variables in brackets):
 * <ul>
 *   <li>{@code zolvex.host.config} ({@code ZOLVEX_HOST_CONFIG}): the file whose text "getLocalConfig" answers;
 *   <li>{@code zolvex.host.video} ({@code ZOLVEX_HOST_VIDEO}): the rewarded-video outcome, "success"
 *       (default), "fail" or "none";
 *   <li>{@code zolvex.host.video.delay} ({@code ZOLVEX_HOST_VIDEO_DELAY}): milliseconds between
 *       "showVideo" and its result, 100 by default (a few frames of a running game);
 *   <li>{@code zolvex.host.exit}: "true" lets "gameExit" end the process, as the device does.
 * </ul>
 */
public final class StandIn {
    /** The scene object the host addresses its messages to. */
    public static final String MESSAGE_OBJECT = "VxUtils";

    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> failures = new HashMap<>();
    private static String videoResult = startVideoResult();

    private StandIn() {}

    /** Records a host call; throws when a test asked this method to fail. */
    static synchronized void record(String method, Object... args) {
        StringBuilder entry = new StringBuilder("{\"method\":").append(quote(method)).append(",\"args\":[");
        StringBuilder types = new StringBuilder("\"types\":[");
        for (int i = 0; i < args.length; i++) {
            String separator = i == 0 ? "" : ",";
            Object arg = args[i];
            entry.append(separator).append(jsonValue(arg));
            types.append(separator).append(quote(typeName(arg)));
        }
        entry.append("],").append(types).append("]}");
        calls.add(entry.toString());
        String failure = failures.get(method);
        if (failure != null) throw new IllegalStateException(failure);
    }

    /** Every host call since the start or the last {@link #reset}, as a JSON array of {"method", "args", "types"}. */
    public static synchronized String callLog() {
        return "[" + String.join(",", calls) + "]";
    }

    /** Forgets the recorded calls and the asked failures; the video outcome returns to its start value. */
    public static synchronized void reset() {
        calls.clear();
        failures.clear();
        videoResult = startVideoResult();
    }

    /** Makes every later call of {@code method} throw an IllegalStateException with {@code message}. */
    public static synchronized void failWith(String method, String message) {
        failures.put(method, message);
    }

    /** Sets the outcome "showVideo" sends back: "success", "fail" or "none". */
    public static synchronized void setVideoResult(String result) {
        videoResult = result;
    }

    static synchronized String videoResult() {
        return videoResult;
    }

    /** Milliseconds between "showVideo" and its result; a value that is not a whole number gives 100. */
    static long videoDelayMillis() {
        String text = setting("zolvex.host.video.delay", "ZOLVEX_HOST_VIDEO_DELAY");
        try {
            return text == null ? 100 : Math.max(0, Long.parseLong(text.trim()));
        } catch (NumberFormatException e) {
            System.err.println("host stand-in: zolvex.host.video.delay is not a whole number: '" + text + "'");
            return 100;
        }
    }

    private static String startVideoResult() {
        String result = setting("zolvex.host.video", "ZOLVEX_HOST_VIDEO");
        return result == null ? "success" : result;
    }

    /** The system property {@code property}, else the environment variable {@code variable}, else null. */
    private static String setting(String property, String variable) {
        String value = System.getProperty(property);
        if (value == null || value.isEmpty()) value = System.getenv(variable);
        return value == null || value.isEmpty() ? null : value;
    }

    /** Sends a host message on the calling thread; false (and a line on stderr) when no game listens. */
    public static boolean sendMessage(String object, String operation, String text) {
        try {
            GameBridge.sendMessage(object, operation, text);
            return true;
        } catch (UnsatisfiedLinkError e) {
            System.err.println("host stand-in: no game receives host messages (" + e + ")");
            return false;
        }
    }

    /**
     * Sends a host message from a daemon thread of the host after {@code delayMillis}, as a host
     * answers once its own work is done; the caller does not wait.
     */
    static void sendMessageLater(String object, String operation, String text, long delayMillis) {
        Thread thread = new Thread(() -> {
            try {
                Thread.sleep(delayMillis);
            } catch (InterruptedException e) {
                return;
            }
            sendMessage(object, operation, text);
        }, "host-video");
        thread.setDaemon(true);
        thread.start();
    }

    /** Sends a host message from a new thread, as the host's own threads do, and waits until it is sent. */
    public static boolean sendMessageFromThread(String object, String operation, String text) throws InterruptedException {
        boolean[] sent = {false};
        Thread thread = new Thread(() -> sent[0] = sendMessage(object, operation, text), "host-message");
        thread.start();
        thread.join();
        return sent[0];
    }

    /** The text of the configuration file, or "" (and a line on stderr) when it cannot be read. */
    static String readLocalConfig() {
        String path = System.getProperty("zolvex.host.config");
        if (path == null || path.isEmpty()) path = System.getenv("ZOLVEX_HOST_CONFIG");
        if (path == null || path.isEmpty()) {
            System.err.println("host stand-in: no configuration file (set zolvex.host.config or ZOLVEX_HOST_CONFIG)");
            return "";
        }
        try {
            return new String(Files.readAllBytes(Paths.get(path)), StandardCharsets.UTF_8);
        } catch (IOException e) {
            System.err.println("host stand-in: cannot read the configuration file '" + path + "': " + e);
            return "";
        }
    }

    private static String jsonValue(Object arg) {
        if (arg instanceof String) return quote((String) arg);
        if (arg instanceof Float && !Float.isFinite((Float) arg)) return quote(String.valueOf(arg));
        return String.valueOf(arg);
    }

    private static String typeName(Object arg) {
        if (arg instanceof Integer) return "int";
        if (arg instanceof Long) return "long";
        if (arg instanceof Float) return "float";
        if (arg instanceof String) return "text";
        return arg == null ? "null" : arg.getClass().getSimpleName();
    }

    private static String quote(String text) {
        if (text == null) return "null";
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\r': out.append("\\r"); break;
                case '\t': out.append("\\t"); break;
                default:
                    if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
                    else out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
