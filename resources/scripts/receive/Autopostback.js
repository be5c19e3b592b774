/********************************
 * Receive script: shows what was received and sends it straight back.
 * Notes: Auto postback
 *******************************/

(function main() {
        var str = receive.get();
        receive.write(str);
        if (receive.isHexDisplay())
                send.write(str, true);
        else
                send.write(str);
})();

