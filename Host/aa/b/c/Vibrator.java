package aa.b.c;

/** The stand-in of the device's vibrator service. */
public class Vibrator {
    public void vibrate(long milliseconds) {
        StandIn.record("vibrate", milliseconds);
    }
}
